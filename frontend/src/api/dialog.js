import { invoke } from "./ipc.js";

function dialogOptions(options) {
  return typeof options === "string" ? { title: options } : (options ?? {});
}

// Custom button labels travel as the variant the dialog service names them by.
function buttonsArg(buttons) {
  if (buttons === undefined || typeof buttons === "string") return buttons;
  if ("ok" in buttons && "cancel" in buttons) return { OkCancelCustom: [buttons.ok, buttons.cancel] };
  if ("yes" in buttons && "no" in buttons && "cancel" in buttons) {
    return { YesNoCancelCustom: [buttons.yes, buttons.no, buttons.cancel] };
  }
  if ("ok" in buttons) return { OkCustom: buttons.ok };
  return undefined;
}

export function message(text, options) {
  const { title, kind, okLabel, buttons } = dialogOptions(options);
  return invoke("plugin:dialog|message", {
    message: String(text),
    title,
    kind,
    okButtonLabel: okLabel,
    buttons: buttonsArg(buttons),
  });
}

export function ask(text, options) {
  const { title, kind, okLabel, cancelLabel } = dialogOptions(options);
  return invoke("plugin:dialog|ask", {
    message: String(text),
    title,
    kind,
    yesButtonLabel: okLabel,
    noButtonLabel: cancelLabel,
  });
}
