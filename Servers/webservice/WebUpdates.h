// WebUpdates.h: the version check the game's update window asks, and the files the service offers for download.
#pragma once

#include <map>
#include <string>

struct WebUpdateSettings {
    // The newest version of the game ("2.7" style) and the https address of its download.
    std::string latest_version = "2.7";
    std::string update_link;
    // The folder whose files /downloads/<name> serves.
    std::string downloads_dir = "downloads";
};

// The version check: platform "Linux", a program the service knows, and a version number. A newer version gives
// a text with "is out of date." and, with a link set, "#DL:<link>"; a bad query " X" and a reason.
std::string WebCheckVersion(const WebUpdateSettings& settings, const std::map<std::string, std::string>& query);
// Whether a name may name a file of the downloads folder: no path, no dot first, no control bytes.
bool WebIsDownloadNameSafe(const std::string& name);
// The bytes of a file offered for download; false when there is none of that name.
bool WebDownloadFile(const WebUpdateSettings& settings, const std::string& name, std::string* bytes);
