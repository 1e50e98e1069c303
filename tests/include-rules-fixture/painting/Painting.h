#pragma once
#include "imaging/Loader.h"
