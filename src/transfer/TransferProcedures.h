#pragma once
// The transfer window's work: open it, and write what it holds.

class App;
class transfer_form;

// Shows the transfer window, making it when there is none, and brings it to the front.
transfer_form& OpenTransferForm(App& app);

// Writes the transfer the window holds: both entries in one unit, one undo for them, then
// the list and totals of the shown place follow. A refusal or a failure is told and the
// window keeps what was typed. True when the transfer was written.
bool SaveTransfer(App& app, transfer_form& form);
