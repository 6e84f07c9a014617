import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeShell } from "../testing/fakeShell.js";
import SettingsPage from "./SettingsPage.jsx";

const PATH = "/home/anna/.local/share/Corvela/backups";

function deferred() {
  let resolve, reject;
  const promise = new Promise((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

const status = () => document.querySelector(".backup-status");

afterEach(() => vi.useRealTimers());

describe("SettingsPage", () => {
  it("shows the backup folder it was told", async () => {
    fakeShell({ get_backup_dir_path: PATH });
    render(<SettingsPage />);
    expect(await screen.findByText(PATH)).toHaveClass("backup-path");
    expect(screen.getByText("Backup-Verzeichnis:")).toBeInTheDocument();
    expect(screen.getByTitle("Pfad kopieren")).toHaveTextContent("📋 Kopieren");
  });

  it("hides the path section when the folder cannot be had, and backups still work", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    fakeShell({
      get_backup_dir_path: () => {
        throw "Kein Datenordner";
      },
      create_manual_backup: "corvela_2026-12-15_193000.db",
    });
    render(<SettingsPage />);
    await vi.waitFor(() => expect(consoleError).toHaveBeenCalledWith("Fehler beim Laden des Backup-Pfads:", "Kein Datenordner"));
    expect(document.querySelector(".backup-path-section")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Backup jetzt erstellen" }));
    expect(await screen.findByText("✅ Backup erstellt: corvela_2026-12-15_193000.db")).toBeInTheDocument();
  });

  it.each([
    ["success", (call) => call.resolve("corvela_2026-12-15_193000.db"), "✅ Backup erstellt: corvela_2026-12-15_193000.db"],
    ["failure", (call) => call.reject("Datenbank nicht gefunden"), "❌ Fehler: Datenbank nicht gefunden"],
  ])("disables the button while a backup runs and reports its %s", async (_, answer, text) => {
    const call = deferred();
    const internals = fakeShell({ get_backup_dir_path: PATH, create_manual_backup: () => call.promise });
    render(<SettingsPage />);
    await screen.findByText(PATH);
    fireEvent.click(screen.getByTitle("Pfad kopieren"));
    expect(status()).toHaveTextContent("📋 Pfad in Zwischenablage kopiert");

    fireEvent.click(screen.getByRole("button", { name: "Backup jetzt erstellen" }));
    const running = screen.getByRole("button", { name: "Erstelle Backup..." });
    expect(running).toBeDisabled();
    expect(status()).toBeNull();
    fireEvent.click(running);
    expect(internals.mock.calls.filter(([cmd]) => cmd === "create_manual_backup")).toHaveLength(1);

    await act(async () => answer(call));
    expect(status()).toHaveTextContent(text);
    expect(screen.getByRole("button", { name: "Backup jetzt erstellen" })).toBeEnabled();
  });

  it("shows the copy notice for 2000 ms from the first click, whatever replaced it", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(() => Promise.resolve());
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    fakeShell({ get_backup_dir_path: PATH, create_manual_backup: "corvela_x.db" });
    render(<SettingsPage />);
    await act(async () => {});
    const copy = screen.getByTitle("Pfad kopieren");

    fireEvent.click(copy);
    expect(writeText).toHaveBeenCalledWith(PATH);
    expect(status()).toHaveTextContent("📋 Pfad in Zwischenablage kopiert");
    act(() => vi.advanceTimersByTime(1500));
    fireEvent.click(copy);
    act(() => vi.advanceTimersByTime(499));
    expect(status()).toHaveTextContent("📋 Pfad in Zwischenablage kopiert");
    act(() => vi.advanceTimersByTime(1));
    expect(status()).toBeNull();

    fireEvent.click(copy);
    fireEvent.click(screen.getByRole("button", { name: "Backup jetzt erstellen" }));
    await act(async () => {});
    expect(status()).toHaveTextContent("✅ Backup erstellt: corvela_x.db");
    act(() => vi.advanceTimersByTime(2000));
    expect(status()).toBeNull();
    vi.unstubAllGlobals();
  });

  it("shows the notice although the clipboard is not there", async () => {
    vi.stubGlobal("navigator", { ...navigator, clipboard: undefined });
    fakeShell({ get_backup_dir_path: PATH });
    render(<SettingsPage />);
    fireEvent.click(await screen.findByTitle("Pfad kopieren"));
    expect(status()).toHaveTextContent("📋 Pfad in Zwischenablage kopiert");
    vi.unstubAllGlobals();
  });
});
