#pragma once

// The maker's update server and the settings the main window gives its update component.

#include <QString>

namespace kalvo::update {

class TMyWebUpdate;

// The folder on the maker's server that holds the index and the update files ("/downloads/").
QString MakersDownloadsFolder();
// The maker's home page ("/").
QString MakersHomePage();

// The values of the main window's update component WebUpdate1: installer switches, a 30-second
// countdown, the catalog entry, the single-instance lock, a silent check at start-up.
void ApplyWebUpdate1(TMyWebUpdate& update);

}  // namespace kalvo::update
