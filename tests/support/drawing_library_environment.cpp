// Test programs draw as the launcher does: with the drawing library started
// before the first picture and ended after the last (the application does
// it around its window; GDI+ decodes and draws nothing before its start).
// Linked as an object into every test program, so that it always registers.
#include <gtest/gtest.h>

#include "ui/drawing.h"

namespace {

class DrawingLibraryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { m_token = ui::StartDrawingLibrary(); }
  void TearDown() override { ui::ShutDownDrawingLibrary(m_token); }

 private:
  ui::DrawingLibraryToken m_token = 0;
};

[[maybe_unused]] ::testing::Environment* const kDrawingLibrary =
    ::testing::AddGlobalTestEnvironment(new DrawingLibraryEnvironment);

}  // namespace
