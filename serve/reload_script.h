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

// html with the tag before any of its own markup: after its doctype (and the comments before
// it) when it has one, else at its start.
// The tag carries the number of the build the page comes from, so the client can tell a page
// already out of date, and the warnings of that build about the page pageKey.
std::string withReloadScript(std::string_view html, const BuildReport& report, std::string_view pageKey);

std::string_view clientScript();
std::string_view workerScript();
