# Turns a deployment profile (KEY = VALUE lines, '#' comments) into a header of
# wide string constants, so the deployment values are compiled into the build.

# VERSION_SIGNING_KEYS: Ed25519 public keys, each 32 bytes in standard base64
# (44 characters, the last one "="), separated by blanks. A mistyped key would
# make the launcher refuse every version file, so it stops the configure.
function(zn_check_signing_keys profile_file value)
  string(REGEX REPLACE "[ \t]+" ";" keys "${value}")
  foreach(key IN LISTS keys)
    string(LENGTH "${key}" length)
    if(NOT length EQUAL 44 OR NOT key MATCHES "^[A-Za-z0-9+/]+[AEIMQUYcgkosw048]=$")
      message(FATAL_ERROR "VERSION_SIGNING_KEYS in ${profile_file}: not a public key "
                          "(44 characters of standard base64): ${key}")
    endif()
  endforeach()
endfunction()

function(zn_generate_deploy_profile profile_file header_file)
  if(NOT EXISTS "${profile_file}")
    message(FATAL_ERROR "Deployment profile not found: ${profile_file}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${profile_file}")
  file(STRINGS "${profile_file}" lines ENCODING UTF-8)
  set(body "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*([A-Za-z0-9_]+)[ \t]*=[ \t]*(.*)$")
      message(FATAL_ERROR "Bad line in ${profile_file}: ${line}")
    endif()
    set(key "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" value)
    if(key STREQUAL "VERSION_SIGNING_KEYS")
      zn_check_signing_keys("${profile_file}" "${value}")
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(APPEND body "inline constexpr const wchar_t* ${key} = L\"${value}\";\n")
  endforeach()
  file(WRITE "${header_file}.tmp"
    "// Generated from ${profile_file}; do not edit.\n#pragma once\nnamespace deploy {\n${body}}  // namespace deploy\n")
  file(COPY_FILE "${header_file}.tmp" "${header_file}" ONLY_IF_DIFFERENT)
endfunction()
