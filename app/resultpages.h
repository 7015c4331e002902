// The two result pages: the objects and results grids of each device type,
// their marks, sorting, renaming and deleting.
#pragma once

#include "app/mainform.h"
