#pragma once
// The record of a training program: MSG with the program's NAME, PUBLIC for
// the service, and one SESSION of thirty children per planned session. The
// data module gives and takes programs through GetTPs and CreateTP.
#include "Community/Xml.h"

#include <string>

namespace Vaskel::Community {

// Writes the program `programId` as a record file (replacing it). False, with
// no file of that name left, when the data module has no such program or the
// file cannot be written; `refusal` (when given) says why when the record
// would be beyond what the diary reads back.
bool WriteSession(const std::string& fileName, int programId, const std::string& userName, const std::string& password,
                  const std::string& messageName, bool forService, bool isPublic, std::string* refusal = nullptr);

// Stores the program of a received record under parentId; its new item ID.
int ReadSession(const TXml& document, int parentId, int ownerId);

} // namespace Vaskel::Community
