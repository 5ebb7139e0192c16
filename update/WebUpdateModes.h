#pragma once

// The choices of the update component, with the ordinal values its settings are known by.

namespace kalvo::update {

// How visible a check is.
enum TMyCheckMode {
    cmNormal = 0,      // the progress window from the start; "no new version" is reported
    cmSilent = 1,      // nothing until an update is found, then the question and the progress
    cmVerySilent = 2,  // no window at all: an update found is installed without asking
    cmCheckOnly = 3,   // only look, never download
};

// How the HTTP proxy is chosen.
enum TMyProxyMode {
    pmNone = 0,    // a direct connection
    pmAuto = 1,    // the user's proxy of the session (ReadSystemProxy)
    pmManual = 2,  // ProxyHost and ProxyPort
};

// When the confirmation dialog offers its remember-my-choice box.
enum TMyTurnOffMode {
    tmHidden = 0,   // never
    tmVisible = 1,  // always
    tmAuto = 2,     // in checks that are not cmNormal
};

// Which kind of index entry may be used.
enum TMyUpdateMode {
    umSetup = 0,     // only installers
    umPortable = 1,  // only stand-alone program files
    umAuto = 2,      // both, preferring the one that fits this copy
};

}  // namespace kalvo::update
