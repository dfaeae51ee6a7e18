// Whether the tests run under Wine rather than Windows or Linux. The
// conformance cases hold every backend to Windows's behaviour; where Wine is
// known to differ from Windows, a case says so and checks what Wine does.
#pragma once

bool RunsUnderWine();
