-- Free stock by its key without the part: a voucher moves stock by
-- warehouse, item, free items, batch, vendor and demand, and finds its row
-- among those of its item in its warehouse. A reserved item keeps a row
-- there for every demand it serves and a batch item one for every batch,
-- so each line of a voucher that gives reserved stock back to free stock
-- read them all, the more the more lines were reserved. Demand rows are
-- found by their demand (step 27); free rows now by their kind first.
create index IX_CurrentStock_FreeKey on CurrentStock (isotype, cInvCode, cWhCode, cBatch, isodid);
