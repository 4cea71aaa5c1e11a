#include "xbase/number_text.h"
