// How a control of a layered dialog talks to its dialog: it asks for a new
// render when its look changes, and reports a click (a left-button release on
// it) before it updates its own look.
#pragma once

class CTranslucentWnd;

class IRenderListener {
 public:
  virtual ~IRenderListener() = default;
  virtual void RequestRender(CTranslucentWnd* sender) = 0;
};

class IClickListener {
 public:
  virtual ~IClickListener() = default;
  virtual void OnControlClicked(CTranslucentWnd* sender) = 0;
};
