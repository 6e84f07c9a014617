// The shell injects its IPC internals before this script runs; they are the page's only way
// to reach native code, so everything else goes through `invoke`.
export function invoke(cmd, args = {}, options) {
  return window.__CORVELA_INTERNALS__.invoke(cmd, args, options);
}
