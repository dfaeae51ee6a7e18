/* Declares a function that takes wide text and returns an int. */
int MessageBox(const wchar_t* text);
