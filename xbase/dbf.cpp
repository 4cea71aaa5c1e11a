#include "xbase/dbf.h"
