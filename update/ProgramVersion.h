#pragma once

#include <QString>

namespace kalvo::update {

// The running program's own version, four dot-separated numbers ("1.0.0.0"), fixed at build
// time. It takes the place of the "FileVersion" of an executable's version resource.
QString ProgramVersion();

// The version string `name` ("FileVersion", "ProductVersion") of the executable `file`. Only
// the running program carries version strings; any other file or name gives an empty text.
QString ReadVersionString(const QString& file, const QString& name);

}  // namespace kalvo::update
