#include "xbase/ntx_builder.h"
