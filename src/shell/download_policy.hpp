#pragma once
// The shell's download policy: the program saves no file on behalf of a page.
typedef struct _WebKitWebContext WebKitWebContext;

namespace corvela::shell {

// Cancels every download of the context's views as it starts (a `download` link, a frame's attachment),
// before it has a destination: without this WebKit writes it into the user's folders unasked, outside
// the file scope the page is granted.
void refuse_downloads(WebKitWebContext* context);

}  // namespace corvela::shell
