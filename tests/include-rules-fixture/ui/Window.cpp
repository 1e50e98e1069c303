#include "painting/Session.h"
#include <QtWidgets/QDialog>
