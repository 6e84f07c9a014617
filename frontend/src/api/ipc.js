// The shell injects its IPC internals before this script runs; they are the page's only way
// to reach native code, so everything else goes through `invoke`. Async, so that any failure
// reaches the caller as a rejection.
export async function invoke(cmd, args = {}, options) {
  return window.__CORVELA_INTERNALS__.invoke(cmd, args, options);
}
