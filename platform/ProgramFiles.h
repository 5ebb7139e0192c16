#pragma once

// Files that travel with the program (the error sound, the manual): beside the program in a
// build tree or a portable copy, else in the data folder of the prefix the program was
// installed to (<prefix>/bin/kalvo finds <prefix>/share/kalvo/).

#include <QString>
#include <QStringList>

namespace kalvo::platform {

// The folders searched for `programPath`'s files, in order.
QStringList ProgramDataFolders(const QString& programPath);

// The first existing `fileName` in those folders; empty when there is none.
QString FindProgramDataFile(const QString& programPath, const QString& fileName);

// The program's file name with its extension replaced: "kalvo" and ".html" give "kalvo.html".
QString ProgramFileWithExtension(const QString& programPath, const QString& extension);

}  // namespace kalvo::platform
