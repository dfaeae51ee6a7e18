// The update tree of a whole-process test under Wine, where the build
// machine's zn-publish and zn-serve are not at hand: the fixture lays out the
// tree zn-publish writes (tools/zn-publish/publish_layout.h: the game as a
// zip archive, the launcher, both version files signed with the test key)
// and serves it from the test process, logging each request as zn-serve does.
#pragma once
#include <filesystem>
#include <memory>

#include "e2e/launcher_run.h"

// Lays out `options` below `out`: the files of `game`, and `launcher` as the offered launcher.
void LayOutUpdateTree(const PublishOptions& options, const std::filesystem::path& game,
                      const std::filesystem::path& launcher, const std::filesystem::path& out);

// Serves the files below `root` on 127.0.0.1; appends "METHOD /path STATUS"
// for each request to `requestLog`.
std::unique_ptr<LocalHttpServer> ServeUpdateTree(const std::filesystem::path& root,
                                                 const std::filesystem::path& requestLog);
