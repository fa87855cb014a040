#pragma once
// The script tag every served HTML page gets, in the response only, and the scripts it
// loads: the client follows the builds, reloads the page after a good one, shows the fatal
// line of a failed one over the page and the page's own warnings in a panel.
#include <string>
#include <string_view>

#include "serve/build_report.h"

// Below the reserved prefix: the client, the worker that shares one event stream among all
// open pages, and the stream itself.
inline constexpr std::string_view kClientScriptName = "client.js";
inline constexpr std::string_view kWorkerScriptName = "worker.js";
inline constexpr std::string_view kEventStreamName = "events";
// The list of the site's files (paths below the output root, as JSON) and the warnings, for
// tools and tests that compare the preview with a build.
inline constexpr std::string_view kFileListName = "files";
// The last good build's warning lines, as docs-build writes them.
inline constexpr std::string_view kWarningListName = "warnings";

// html with the tag before any of its own markup: after its doctype (and the comments before
// it) when it has one, else at its start.
// The tag carries the number of the build the page comes from, so the client can tell a page
// already out of date, and the warnings of that build about the page pageKey.
// A "not found" page (missing) says so, so that the client can tell which pages moved.
std::string withReloadScript(std::string_view html, const BuildReport& report, std::string_view pageKey,
                             bool missing = false);

std::string_view clientScript();
std::string_view workerScript();
