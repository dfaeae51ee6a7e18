// What the update engine reports to the window that shows it. The engine
// decides; the observer shows and asks (progress, texts, message boxes) and
// carries out what only a window can (closing, ending its modal loop, the
// login and game flows that follow the updates).
#pragma once
#include <string>

#include "ui/message_box.h"
#include "update/update_step.h"

class IUpdateObserver {
 public:
  virtual ~IUpdateObserver() = default;

  // The progress bar's fraction, 0.0 to 1.0.
  virtual void OnProgress(float fraction) = 0;
  virtual void OnStatusText(StatusLabel label, const std::wstring& text) = 0;
  virtual void OnStatusLabelShown(StatusLabel label, bool shown) = 0;
  // A modal box, owned by the window or by nothing; returns the button's id.
  virtual int OnMessageBox(const std::wstring& text, const std::wstring& caption,
                           ui::MessageBoxButtons buttons, bool ownedByWindow) = 0;
  // The engine gives up: nothing must poll its steps any more.
  virtual void OnStopPolling() = 0;
  // The launcher must close (CloseLauncher with the code).
  virtual void OnCloseLauncher(CloseCode code) = 0;
  // The window's modal loop ends with the result (a hand-over that carries a login).
  virtual void OnEndDialog(int result) = 0;

  // After the updates: the edition has no login page, so the game starts now.
  virtual void OnStartGameWithoutLogin() = 0;
  // The hall edition's start button is usable (true) or not.
  virtual void OnStartButtonEnabled(bool enabled) = 0;
  // A login captured during the updates is replayed.
  virtual void OnReplayLogin(const std::wstring& url) = 0;
  // The login page is told that the updates are finished.
  virtual void OnNotifyPageUpdatesFinished() = 0;
};
