#pragma once
// The storage engine's saves use the tree's one durable file replace.
#include "Common/OS/FileReplace.h"

namespace Vaskel::Storage {
using Os::FilePart;
using Os::RemoveStaleTemporaries;
using Os::ReplaceFileContent;
} // namespace Vaskel::Storage
