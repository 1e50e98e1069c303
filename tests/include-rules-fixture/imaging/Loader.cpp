#include "imaging/Loader.h"
#include "painting/Painting.h"
