#pragma once
// The database layer's vocabulary (data types, column descriptions, db::Error)
// lives with the SQLite plumbing, the lowest layer that speaks it; users of
// the database objects include it from here.

#include "platform/sqlite/types.h"
