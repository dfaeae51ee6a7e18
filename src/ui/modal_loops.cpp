/*
 * Tracks nested modal loops by pointer; a quit made while none runs is kept, and it ends the next
 * loop entered at once with -1.
 */
#include "ui/modal_loops.h"

namespace ui {

void ModalLoops::Enter(Loop& loop, Window& window) {
  loop.window = &window;
  m_loops.push_back(&loop);
  if (m_quitPending) {
    m_quitPending = false;
    loop.ended = true;
    loop.result = -1;
  }
}

void ModalLoops::End(Window& window, int result) {
  for (Loop* loop : m_loops) {
    // A loop that has already ended keeps its first result.
    if (loop->window == &window && !loop->ended) {
      loop->ended = true;
      loop->result = result;
    }
  }
}

void ModalLoops::Quit() {
  if (m_loops.empty()) {
    m_quitPending = true;
    return;
  }
  Loop* innermost = m_loops.back();
  if (!innermost->ended) {
    innermost->ended = true;
    innermost->result = -1;
  }
}

}  // namespace ui
