-- A list template may name the columns the clerk edits in its grid: a set
-- that marks some column editable leaves every other column read-only, while
-- a set that marks none leaves the grid's own rule.

alter table AA_ColumnSetItem add bEditable bit not null default 0;
