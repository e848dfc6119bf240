#pragma once
// The splitter bar lives with the shared user-interface services; the shell
// keeps its names for it.
#include "Common/Ui/VaskelSplitter.h"

namespace Vaskel::Shell {
using Ui::TAlign;
using Ui::TArrowPlace;
using Ui::TVaskelSplitter;
using Ui::TVaskelSplitterBox;
using Ui::alBottom;
using Ui::alClient;
using Ui::alLeft;
using Ui::alNone;
using Ui::alRight;
using Ui::alTop;
using Ui::apCenter;
using Ui::apLeftOrTop;
using Ui::apRightOrBottom;
} // namespace Vaskel::Shell
