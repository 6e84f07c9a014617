/*
 * Connects a handler that cancels each download as soon as the web context reports it started, so
 * no file is saved for a page.
 */
#include "shell/download_policy.hpp"

#include <webkit2/webkit2.h>

namespace corvela::shell {

void refuse_downloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                         webkit_download_cancel(download);
                     }),
                     nullptr);
}

}  // namespace corvela::shell
