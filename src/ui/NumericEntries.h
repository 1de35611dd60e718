#pragma once
// Which edit boxes of the open windows are numeric entry fields: the front
// ends note them, and the script's "type" feeds them key by key as a user's
// keys reach them.

namespace kovario {

class Form;
class ONLYNUMBER;

void noteNumericEntry(const Form* form, int id, ONLYNUMBER* field);
// nullptr when the box is a plain one.
ONLYNUMBER* numericEntryOf(const Form* form, int id);
// The window is gone.
void forgetNumericEntries(const Form* form);

}  // namespace kovario
