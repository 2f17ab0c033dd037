#include "GearFiles.h"
