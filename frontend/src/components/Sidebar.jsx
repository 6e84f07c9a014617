import { navItems } from "../navItems.js";

export default function Sidebar({ currentPage, onNavigate }) {
  return (
    <aside className="sidebar" style={{ width: "200px", minWidth: "200px" }}>
      <div className="sidebar-header">Corvela</div>
      <ul className="nav-list">
        {navItems.map(({ id, label }) => (
          <li key={id} className={id === currentPage ? "nav-item active" : "nav-item"} onClick={() => onNavigate(id)}>
            {label}
          </li>
        ))}
      </ul>
    </aside>
  );
}
