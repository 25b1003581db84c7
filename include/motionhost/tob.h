/* motionhost: controller interface (tob_*). Every call returns 0 on success. */
#ifndef MOTIONHOST_TOB_H
#define MOTIONHOST_TOB_H

#include "motionhost/export.h"

#endif
