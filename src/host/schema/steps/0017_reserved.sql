-- Held for the schema step another branch brings; replaced by it when the
-- branches are merged.
select 1;
