#include "xbase/table.h"
