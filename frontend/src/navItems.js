import Dashboard from "./components/Dashboard.jsx";
import HistoryPage from "./components/HistoryPage.jsx";
import MaterialPage from "./components/MaterialPage.jsx";
import PrintsPage from "./components/PrintsPage.jsx";
import ProjectsPage from "./components/ProjectsPage.jsx";
import SettingsPage from "./components/SettingsPage.jsx";

// The pages in sidebar order. `newMenu`: whether the top bar offers "+ Neu" on the page.
export const navItems = [
  { id: "overview", label: "Übersicht", component: Dashboard, newMenu: true },
  { id: "material", label: "Material", component: MaterialPage, newMenu: false },
  { id: "prints", label: "Drucke", component: PrintsPage, newMenu: true },
  { id: "projects", label: "Projekte", component: ProjectsPage, newMenu: true },
  { id: "log", label: "Protokoll", component: HistoryPage, newMenu: false },
  { id: "settings", label: "Einstellungen", component: SettingsPage, newMenu: false },
];
