#pragma once

class TfrmBaseEditor;

// Whether aEditor holds changes of the user's that "Zapisz" would write.
bool HasUnsavedChanges(const TfrmBaseEditor &aEditor);

// The main window is about to close over aEditor. Unchanged, it may go quietly; with changes the
// user is asked "Zapisać zmiany?": "Zapisz" writes the item and ends the window (false when the
// write is refused: the window stays with the user's input), "Odrzuć" lets it go unsaved,
// "Anuluj" keeps it (false).
bool QueryCloseForMainWindow(TfrmBaseEditor &aEditor);

// Asks every editor window shown (the one taking input first) as QueryCloseForMainWindow does;
// false at the first that stays.
bool QueryCloseEditorsForMainWindow();
