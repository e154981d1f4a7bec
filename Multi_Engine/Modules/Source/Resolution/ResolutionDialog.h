// ResolutionDialog.h: the start-up dialogs: the terms text with Accept and Decline, and the display-settings
// dialog that writes its choices into the display-settings record.
#pragma once

#include "EngGui.h"

class EngResModes;

// Runs the terms dialog when due, then the display-settings dialog. 1 when the person pressed Start, -1 when
// the terms were declined or the dialog was closed or quit, 0 when the dialog could not be built.
char ResolutionDoDialogLinux();
// Shows the terms text modally; a missing or empty terms file shows nothing and leaves them undecided.
void ResolutionDoLicenseDialog();

// The dialogs' handlers; they use the dialogs' controls only through the engine's dialog calls.
char ResolutionMainEH(EngGuiDialog* dialog, const EngGuiEvent* event, void* context);
char UserSelecLicenseEH(EngGuiDialog* dialog, const EngGuiEvent* event, void* context);

// Shows the record's choices in the controls.
void ResolutionSettingsSetup();
// Reads the chosen resolution (and refresh rate) back into the record.
void ResolutionResModeChanged(char refresh_changed);
// Moves the record's full-screen mode to the closest one the display has.
void ResolutionEnsureCurrentFullScreenSettingsOk();

// The display dialog's steps around its event loop, apart so that tests can use the built dialog directly:
// the mode list, the window with its controls filled and the record's choices shown (0 on failure), and the
// closing of both.
char ResolutionBuildDialog();
void ResolutionCloseDialog();
EngGuiDialog* ResolutionGetDialog();
// The terms dialog's outcome: -1 undecided, 1 accepted, 0 declined.
signed char ResolutionGetTermsAccepted();
void ResolutionResetDialogState();

// Where the mode list comes from: the display, unless a test gives its own list.
typedef char (*ResolutionModeSource)(EngResModes* modes);
void ResolutionSetModeSource(ResolutionModeSource source);
// Calls fn with each dialog once it is shown and before it runs, for tests that use it as a person would.
void ResolutionSetDialogShownHook(void (*fn)(EngGuiDialog* dialog, char terms));
