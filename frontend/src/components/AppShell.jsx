import { useState } from "react";
import { invoke } from "../api/ipc.js";
import { reportFailure } from "../errorText.js";
import { navItems } from "../navItems.js";
import { spoolFromForm } from "../spoolRecord.js";
import Dashboard from "./Dashboard.jsx";
import Sidebar from "./Sidebar.jsx";
import SpoolDialog from "./SpoolDialog.jsx";

export default function AppShell() {
  const [currentPage, setCurrentPage] = useState("overview");
  const [spoolsVersion, setSpoolsVersion] = useState(0);
  const [menuOpen, setMenuOpen] = useState(false);
  const [dialogOpen, setDialogOpen] = useState(false);

  async function saveNewSpool(form) {
    try {
      await invoke("save_spool", { spool: spoolFromForm(form) });
      setDialogOpen(false);
      setSpoolsVersion((version) => version + 1);
    } catch (error) {
      reportFailure("Fehler beim Speichern:", "Fehler beim Speichern: ", error);
    }
  }

  function renderPage() {
    const Page = navItems.find((item) => item.id === currentPage)?.component ?? Dashboard;
    if (Page === Dashboard) {
      return <Dashboard key={currentPage} onNavigate={setCurrentPage} spoolsVersion={spoolsVersion} />;
    }
    return <Page key={currentPage} />;
  }

  function chooseFromMenu(action) {
    setMenuOpen(false);
    action();
  }

  function renderNewMenu() {
    if (navItems.some((item) => item.id === currentPage && !item.newMenu)) return null;
    return (
      <div className="dropdown-container">
        <button
          type="button"
          className="btn-primary"
          style={{ display: "flex", alignItems: "center", gap: "6px" }}
          onClick={() => setMenuOpen((open) => !open)}
        >
          <span>+ Neu </span>
          <span style={{ fontSize: "0.8em" }}>▼</span>
        </button>
        {menuOpen && (
          <>
            <div className="menu-overlay" onClick={() => setMenuOpen(false)} />
            <div className="dropdown-menu">
              <button type="button" className="dropdown-item" onClick={() => chooseFromMenu(() => setDialogOpen(true))}>
                Neue Spule
              </button>
              <button type="button" className="dropdown-item" onClick={() => chooseFromMenu(() => setCurrentPage("prints"))}>
                Neuer Druck
              </button>
            </div>
          </>
        )}
      </div>
    );
  }

  return (
    <div className="app-shell">
      <SpoolDialog isOpen={dialogOpen} onClose={() => setDialogOpen(false)} onSave={saveNewSpool} spoolToEdit={null} />
      <Sidebar currentPage={currentPage} onNavigate={setCurrentPage} />
      <main className="main-area">
        <header className="top-header">{renderNewMenu()}</header>
        <div className="page-content">{renderPage()}</div>
      </main>
    </div>
  );
}
