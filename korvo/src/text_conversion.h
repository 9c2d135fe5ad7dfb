// Text crosses between the widgets (Unicode) and the program (bytes of the current code page)
// only here.
#pragma once

#include "korvo/types.h"

#include <QString>

#include <string>

namespace korvo {

QString DecodeFromCodePage(const char* bytes, std::size_t length);
QString DecodeFromCodePage(const char* text);

// The text in the current code page; a character the code page cannot express becomes '?'.
std::string EncodeToCodePage(const QString& text);

// True when every character of `text` has a form in the current code page.
bool EncodableInCodePage(const QString& text);

}  // namespace korvo
