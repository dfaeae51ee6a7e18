// Declares GetMessage taking an int id, returning a wide string.
std::wstring GetMessage(int id);
