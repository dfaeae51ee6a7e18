/*
 * Pump fetches one message with GetMessage, then calls CreateWindow.
 */
#include <windows.h>
void Pump() { MSG msg; GetMessage(&msg, nullptr, 0, 0); CreateWindow(L"x"); }
