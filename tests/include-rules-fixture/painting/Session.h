#pragma once
#include "painting/Painting.h"
#include <QWidget>
