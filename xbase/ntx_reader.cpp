#include "xbase/ntx_reader.h"
