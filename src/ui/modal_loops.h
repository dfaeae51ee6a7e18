// The bookkeeping of nested modal loops that every toolkit shares: which
// loops run (innermost last), which have been asked to end and with what
// result, and a quit request made while none runs, which ends the next one
// at once (as a posted quit message does).
#pragma once
#include <vector>

namespace ui {

class Window;

class ModalLoops {
 public:
  struct Loop {
    Window* window = nullptr;
    bool ended = false;
    int result = 0;
  };

  // Starts tracking a loop for the window; a pending quit request ends it at once.
  void Enter(Loop& loop, Window& window);
  void Leave() { m_loops.pop_back(); }
  // Ends every running loop of the window with the result.
  void End(Window& window, int result);
  // Ends the innermost loop with -1, or the next loop when none runs.
  void Quit();
  bool QuitPending() const { return m_quitPending; }
  bool Empty() const { return m_loops.empty(); }
  const Loop& Innermost() const { return *m_loops.back(); }

 private:
  std::vector<Loop*> m_loops;  // innermost last
  bool m_quitPending = false;
};

}  // namespace ui
