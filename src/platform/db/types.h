#pragma once
// The database layer's vocabulary (data types, column descriptions, db::Error)
// lives in platform/dbcore, below both engines and the translator; users of
// the database objects may include it from here.

#include "platform/dbcore/types.h"
