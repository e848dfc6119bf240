#pragma once
// The custom columns of the old table ITEMS that the passes read, and the
// step that adds those an old database lacks. The wrapper of the old
// database works on its temporary copy, so the user's file stays as it was.
#include <string>
#include <vector>

namespace Vaskel::Converter {

class TADOData;

struct SourceColumn {
    const char* name;
    const char* type;   // the column type an added column gets
};

// In the order in which they are checked.
const std::vector<SourceColumn>& SourceColumns();

// Adds every listed column that ITEMS lacks (names compared without regard
// to case) and goes on after a column that cannot be added; the wrapper
// reports that one through its error sink.
void CheckSourceColumns(TADOData& sourceDb);

} // namespace Vaskel::Converter
