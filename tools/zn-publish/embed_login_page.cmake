# Writes the demo login page into a C++ source file as a byte array.
# cmake -DINPUT=login.html -DOUTPUT=demo_login_page.cpp -P embed_login_page.cmake
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT}; edit that file instead.\n"
  "#include \"demo_login_page.h\"\n\n"
  "namespace {\nconst unsigned char kPage[] = {${bytes}};\n}  // namespace\n\n"
  "std::string_view DemoLoginPage() {\n"
  "  return {reinterpret_cast<const char*>(kPage), sizeof kPage};\n}\n")
