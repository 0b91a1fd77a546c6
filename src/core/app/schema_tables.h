#pragma once
#include "core/app/schema.h"
#include "core/util/schemapart.h"

namespace zv::app
{

// The tables, indexes and first rows of the application frame: operators and
// their rights, the settings row, the operation log, the custom field labels.
// The lists of the whole schema, every subsystem's parts together, are in app/schema.h.
const schema::Part &schemaPart();

} // namespace zv::app
