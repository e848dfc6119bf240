/*
 * Writes the progress text, cut to 127 characters plus the terminating zero.
 */
#include "Analysis/Engine/attributes.h"

#include <cstring>

void setProgressText(attributes& state, const char* text)
{
    std::strncpy(state.progressText, text, attributes::progressTextSize - 1);
    state.progressText[attributes::progressTextSize - 1] = '\0';
}
