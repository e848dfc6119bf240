#pragma once
// Lock lives in Common/OS, the layer below the toolkit; this name is kept for
// code written against the toolkit's folder.
#include "Common/OS/Lock.h"
