-- Tarvento: layout of a fresh bddok.db, with the column sets of the list pages.
-- Run it once on an empty file, statement by statement (sqlite3 bddok.db < schema.sql).
-- The program assigns every key itself (largest id plus one), so no column is declared
-- PRIMARY KEY; a unique index on each key refuses a key stored twice. Keys and links are
-- INTEGER, amounts REAL, rates and quantities NUMERIC, so that max(), sums and comparisons
-- work on numbers. NUMERIC keeps whole rates whole (19 reads back as 19, not 19.0);
-- amounts always read back as decimals. Date-times are TEXT in the form yyyy-MM-dd HH:mm:ss.
-- Item is left out: the program creates it itself on every connect.

-- Company profiles
CREATE TABLE profiles (
    id INTEGER,
    username TEXT,
    pin TEXT,
    name TEXT,
    invoicePrefix TEXT,
    estimatePrefix TEXT,
    estimateNo INTEGER,
    invoiceNo INTEGER,
    currency TEXT,
    address TEXT,
    tva TEXT,
    regime TEXT,
    wilaya TEXT,
    inspection TEXT,
    recette_daira TEXT,
    recette_commune TEXT,
    entity TEXT,
    sector TEXT,
    activitySector TEXT,
    code TEXT,
    nif TEXT,
    ai TEXT,
    rc TEXT,
    nis TEXT,
    ni TEXT,
    bp TEXT,
    initialPrecompte REAL,
    logo BLOB,
    legal_form TEXT,
    type INTEGER,
    ExtraInfo TEXT,
    extraFieldsTemplate TEXT,
    syncedAt TEXT,
    migratedAt TEXT,
    deviceId TEXT,
    updatedByUser TEXT,
    updatedByDevice TEXT,
    precision INTEGER,
    createdAt TEXT,
    updatedAt TEXT,
    deletedAt TEXT,
    conflictId INTEGER,
    selected TEXT,
    email TEXT,
    mobile TEXT,
    capital TEXT,
    bankAccount TEXT,
    immatriculation TEXT,
    IATA TEXT
);

CREATE TABLE Users (
    id INTEGER,
    username TEXT,
    password TEXT,
    permissions TEXT,
    createdAt TEXT,
    updatedAt TEXT
);

-- One row per grid column of a list page (rows below). No id: a row is
-- identified by table_name and colums.
CREATE TABLE tables_ (
    table_name TEXT,
    colums TEXT,
    label TEXT,
    size INTEGER,
    etat TEXT,
    n_ INTEGER
);

-- Master data
CREATE TABLE clients (
    id INTEGER,
    name TEXT,
    code TEXT,
    address TEXT,
    sector TEXT,
    rc TEXT,
    nif TEXT,
    nis TEXT,
    ai TEXT,
    tva INTEGER,
    email TEXT,
    phone TEXT,
    contactName TEXT,
    extraFields TEXT,
    syncedAt TEXT,
    migratedAt TEXT,
    deviceId TEXT,
    updatedByUser TEXT,
    updatedByDevice TEXT,
    createdAt TEXT,
    updatedAt TEXT,
    deletedAt TEXT,
    conflictId INTEGER
);

CREATE TABLE Suppliers (
    id INTEGER,
    name TEXT,
    code TEXT,
    address TEXT,
    rc TEXT,
    nif TEXT,
    nis TEXT,
    ai TEXT,
    email TEXT,
    phone TEXT,
    contactName TEXT,
    extraFields TEXT,
    syncedAt TEXT,
    migratedAt TEXT,
    deviceId TEXT,
    updatedByUser TEXT,
    updatedByDevice TEXT,
    tva TEXT,
    createdAt TEXT,
    updatedAt TEXT,
    deletedAt TEXT,
    conflictId INTEGER
);

CREATE TABLE Products (
    id INTEGER,
    label TEXT,
    reference TEXT,
    description TEXT,
    unit TEXT,
    prix REAL,
    tva TEXT,
    notApplicableToStamp TEXT,
    taxes TEXT,
    createdAt TEXT,
    updatedAt TEXT
);

CREATE TABLE taxes (
    id INTEGER,
    label TEXT,
    value NUMERIC,
    tva TEXT,
    createdAt TEXT,
    updatedAt TEXT
);

-- Extra taxes of a product, keyed by id_relation instead of id
CREATE TABLE relation_pro (
    id_relation INTEGER,
    id_produit INTEGER,
    id_taxes INTEGER,
    label TEXT,
    valeur NUMERIC,
    total_taxes REAL
);

-- Purchasing
CREATE TABLE orders (
    id INTEGER,
    No INTEGER,
    profileId INTEGER,
    reference TEXT,
    additionalData TEXT,
    createDate TEXT,
    syncedAt TEXT,
    migratedAt TEXT,
    deviceId TEXT,
    updatedByUser TEXT,
    updatedByDevice TEXT,
    footerText TEXT,
    products TEXT,
    amount REAL,
    amountHT REAL,
    totalTVA REAL,
    new_permissions TEXT,
    permissions TEXT,
    createdByUser TEXT,
    payload TEXT,
    supplierTVA TEXT,
    headerText TEXT,
    sectionTitles TEXT,
    createdAt TEXT,
    updatedAt TEXT,
    deletedAt TEXT,
    supplierId INTEGER,
    expenseId INTEGER,
    conflictId INTEGER,
    nom_fournisseur TEXT,
    etat TEXT
);

CREATE TABLE R_orders (
    id INTEGER,
    id_commande INTEGER,
    date_commande TEXT,
    produit TEXT,
    qte_com NUMERIC,
    prix REAL,
    total REAL
);

CREATE TABLE Expenses (
    id INTEGER,
    No INTEGER,
    reference TEXT,
    description TEXT,
    supplierId INTEGER,
    nom_fournisseur TEXT,
    expenseType TEXT,
    amountHT REAL,
    tva NUMERIC,
    total_tva REAL,
    amount REAL,
    stamp REAL,
    m_verse REAL,
    m_reste REAL,
    etat TEXT,
    createDate TEXT,
    dueDate TEXT,
    paidAt TEXT,
    createdAt TEXT,
    updatedAt TEXT,
    profileId INTEGER,
    id_commande INTEGER,
    J TEXT,
    M TEXT,
    A TEXT
);

-- Supplier payments on expenses. Keep the column names distinct from those of
-- Expenses: the dashboard joins the two and names columns without a prefix.
CREATE TABLE Paiment (
    id INTEGER,
    label TEXT,
    data_paiment TEXT,
    ref_paiment TEXT,
    montant REAL,
    id_dep INTEGER,
    type TEXT
);

-- Sales documents
CREATE TABLE Invoices (
    id INTEGER,
    No INTEGER,
    profileId INTEGER,
    reference TEXT,
    amount REAL,
    amountHT REAL,
    stamp REAL,
    clientTVA INTEGER,
    totalTVA REAL,
    paymentMode TEXT,
    dueDate TEXT,
    paidAt TEXT,
    notes TEXT,
    additionalData TEXT,
    createDate TEXT,
    createdAt TEXT,
    taxes REAL,
    commission REAL,
    garantire REAL,
    discount REAL,
    syncedAt TEXT,
    migratedAt TEXT,
    deviceId TEXT,
    updatedByUser TEXT,
    createdByUser TEXT,
    updatedByDevice TEXT,
    new_permissions TEXT,
    permissions TEXT,
    payload TEXT,
    footerText TEXT,
    payments TEXT,
    type TEXT,
    sectionTitles TEXT,
    traitementMode TEXT,
    headerText TEXT,
    updatedAt TEXT,
    deletedAt TEXT,
    clientId INTEGER,
    previousInvoiceId INTEGER,
    statementId INTEGER,
    conflictId INTEGER,
    id_livraison INTEGER,
    etat TEXT,
    client TEXT,
    m_reste REAL,
    m_verse REAL,
    J TEXT,
    M TEXT,
    A TEXT,
    taxes_G REAL,
    timbre TEXT,
    total_p REAL
);

-- price holds the stamp flag of the product ("0"/"1"), not a price
CREATE TABLE InvoiceProducts (
    id INTEGER,
    label TEXT,
    description TEXT,
    price TEXT,
    tva NUMERIC,
    quantity NUMERIC,
    total_HT REAL,
    totalPrice REAL,
    total_TTC REAL,
    total_tva REAL,
    reference TEXT,
    unit TEXT,
    taxes REAL,
    number INTEGER,
    date_facture TEXT,
    productId INTEGER,
    prix REAL,
    invoice_id INTEGER,
    valeur NUMERIC,
    add1 TEXT,
    add2 TEXT
);

CREATE TABLE paiment_fact (
    id INTEGER,
    label TEXT,
    date_paiment TEXT,
    ref_paiment TEXT,
    montant REAL,
    id_fact INTEGER,
    type TEXT,
    add1 TEXT,
    add2 TEXT
);

CREATE TABLE Estimates (
    id INTEGER,
    No INTEGER,
    profileId INTEGER,
    reference TEXT,
    amount REAL,
    amountHT REAL,
    stamp REAL,
    totalTVA REAL,
    paymentMode TEXT,
    paidAt TEXT,
    commission REAL,
    Retenue REAL,
    Remise REAL,
    additionalData TEXT,
    createDate TEXT,
    createdAt TEXT,
    taxes REAL,
    syncedAt TEXT,
    migratedAt TEXT,
    deviceId TEXT,
    updatedByUser TEXT,
    createdByUser TEXT,
    updatedByDevice TEXT,
    new_permissions TEXT,
    permissions TEXT,
    payload TEXT,
    footerText TEXT,
    sectionTitles TEXT,
    dueDate TEXT,
    headerText TEXT,
    updatedAt TEXT,
    deletedAt TEXT,
    clientId INTEGER,
    previousEstimateId INTEGER,
    invoiceId INTEGER,
    conflictId INTEGER,
    etat TEXT,
    Client TEXT,
    J TEXT,
    M TEXT,
    A TEXT,
    taxes_G REAL,
    timbre TEXT,
    discount REAL,
    add1 TEXT,
    add2 TEXT,
    total_p REAL
);

CREATE TABLE EstimateProducts (
    id INTEGER,
    label TEXT,
    description TEXT,
    price TEXT,
    tva NUMERIC,
    quantity NUMERIC,
    total_HT REAL,
    totalPrice REAL,
    total_TTC REAL,
    reference TEXT,
    unit TEXT,
    total_tva REAL,
    taxes REAL,
    number INTEGER,
    date_devis TEXT,
    estimateId INTEGER,
    productId INTEGER,
    prix REAL,
    valeur NUMERIC,
    add1 TEXT,
    add2 TEXT
);

CREATE TABLE Deliveries (
    id INTEGER,
    No INTEGER,
    profileId INTEGER,
    reference TEXT,
    amount REAL,
    amountHT REAL,
    totalTVA REAL,
    stamp REAL,
    discount REAL,
    additionalData TEXT,
    createDate TEXT,
    createdAt TEXT,
    taxes REAL,
    updatedByUser TEXT,
    createdByUser TEXT,
    footerText TEXT,
    Client TEXT,
    headerText TEXT,
    updatedAt TEXT,
    deletedAt TEXT,
    clientId INTEGER,
    etat TEXT,
    facture_id INTEGER,
    "add" TEXT,
    add2 TEXT,
    total_p REAL
);

CREATE TABLE DeliveryProducts (
    id INTEGER,
    label TEXT,
    description TEXT,
    price TEXT,
    tva NUMERIC,
    quantity NUMERIC,
    total_HT REAL,
    totalPrice REAL,
    total_TTC REAL,
    Total_tva REAL,
    reference TEXT,
    unit TEXT,
    taxes REAL,
    number INTEGER,
    date_livraison TEXT,
    deliveryId INTEGER,
    productId INTEGER,
    prix REAL,
    valeur NUMERIC,
    "add" TEXT,
    add2 TEXT
);

-- Lines and payments are read by the document they belong to
CREATE INDEX IF NOT EXISTS InvoiceProducts_invoice_id ON InvoiceProducts (invoice_id);
CREATE INDEX IF NOT EXISTS EstimateProducts_estimateId ON EstimateProducts (estimateId);
CREATE INDEX IF NOT EXISTS DeliveryProducts_deliveryId ON DeliveryProducts (deliveryId);
CREATE INDEX IF NOT EXISTS R_orders_id_commande ON R_orders (id_commande);
CREATE INDEX IF NOT EXISTS paiment_fact_id_fact ON paiment_fact (id_fact);
CREATE INDEX IF NOT EXISTS Paiment_id_dep ON Paiment (id_dep);

-- Every row by its key, which the program gives: the file refuses a key stored twice
CREATE UNIQUE INDEX IF NOT EXISTS profiles_id ON profiles (id);
CREATE UNIQUE INDEX IF NOT EXISTS Users_id ON Users (id);
CREATE UNIQUE INDEX IF NOT EXISTS clients_id ON clients (id);
CREATE UNIQUE INDEX IF NOT EXISTS Suppliers_id ON Suppliers (id);
CREATE UNIQUE INDEX IF NOT EXISTS Products_id ON Products (id);
CREATE UNIQUE INDEX IF NOT EXISTS taxes_id ON taxes (id);
CREATE UNIQUE INDEX IF NOT EXISTS relation_pro_id_relation ON relation_pro (id_relation);
CREATE UNIQUE INDEX IF NOT EXISTS orders_id ON orders (id);
CREATE UNIQUE INDEX IF NOT EXISTS R_orders_id ON R_orders (id);
CREATE UNIQUE INDEX IF NOT EXISTS Expenses_id ON Expenses (id);
CREATE UNIQUE INDEX IF NOT EXISTS Paiment_id ON Paiment (id);
CREATE UNIQUE INDEX IF NOT EXISTS Invoices_id ON Invoices (id);
CREATE UNIQUE INDEX IF NOT EXISTS InvoiceProducts_id ON InvoiceProducts (id);
CREATE UNIQUE INDEX IF NOT EXISTS paiment_fact_id ON paiment_fact (id);
CREATE UNIQUE INDEX IF NOT EXISTS Estimates_id ON Estimates (id);
CREATE UNIQUE INDEX IF NOT EXISTS EstimateProducts_id ON EstimateProducts (id);
CREATE UNIQUE INDEX IF NOT EXISTS Deliveries_id ON Deliveries (id);
CREATE UNIQUE INDEX IF NOT EXISTS DeliveryProducts_id ON DeliveryProducts (id);

-- The home page reads one year of invoices and expenses, the unpaid invoices and the invoices' years
CREATE INDEX IF NOT EXISTS Invoices_A ON Invoices (A);
CREATE INDEX IF NOT EXISTS Invoices_A_nocase ON Invoices (A COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS Invoices_etat ON Invoices (etat);
CREATE INDEX IF NOT EXISTS Invoices_year ON Invoices (strftime('%Y', createDate));
CREATE INDEX IF NOT EXISTS Expenses_A ON Expenses (A);
CREATE INDEX IF NOT EXISTS Expenses_A_nocase ON Expenses (A COLLATE NOCASE);

-- Synchronisation and template data: opened at start-up, rows never read
CREATE TABLE Conflicts (
    id INTEGER,
    tableName TEXT,
    recordId INTEGER,
    localData TEXT,
    remoteData TEXT,
    createdAt TEXT,
    resolvedAt TEXT
);

CREATE TABLE Deleteds (
    id INTEGER,
    tableName TEXT,
    recordId INTEGER,
    deviceId TEXT,
    deletedAt TEXT
);

CREATE TABLE DeviceSettings (
    id INTEGER,
    deviceId TEXT,
    name TEXT,
    value TEXT,
    updatedAt TEXT
);

CREATE TABLE Fields (
    id INTEGER,
    entity TEXT,
    name TEXT,
    label TEXT,
    type TEXT,
    createdAt TEXT,
    updatedAt TEXT
);

CREATE TABLE Notifications (
    id INTEGER,
    title TEXT,
    message TEXT,
    readAt TEXT,
    createdAt TEXT
);

CREATE TABLE Statements (
    id INTEGER,
    profileId INTEGER,
    clientId INTEGER,
    reference TEXT,
    amount REAL,
    createDate TEXT,
    createdAt TEXT,
    updatedAt TEXT
);

CREATE TABLE Templates (
    id INTEGER,
    name TEXT,
    kind TEXT,
    content TEXT,
    createdAt TEXT,
    updatedAt TEXT
);

-- Column sets of the list pages: grid field, title, width in pixels, shown ('1')
-- or hidden ('0'), display order. The invoice and expense lists draw their state
-- column themselves, so etat is not part of their sets.

-- Client list
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'name', 'Nom', 220, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'code', 'Code', 80, '1', 2);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'phone', 'Téléphone', 120, '1', 3);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'email', 'Email', 180, '1', 4);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'address', 'Adresse', 220, '1', 5);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'contactName', 'Contact', 150, '1', 6);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'rc', 'Registre de commerce', 150, '1', 7);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'nif', 'NIF', 160, '1', 8);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'nis', 'NIS', 160, '0', 9);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'ai', 'Article d''imposition', 140, '0', 10);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'sector', 'Activité principale', 160, '0', 11);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('clients', 'createdAt', 'Créé le', 140, '0', 12);

-- Supplier list
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'name', 'Nom', 220, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'code', 'Code', 80, '1', 2);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'phone', 'Téléphone', 120, '1', 3);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'email', 'Email', 180, '1', 4);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'address', 'Adresse', 220, '1', 5);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'contactName', 'Contact', 150, '1', 6);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'rc', 'Registre de commerce', 150, '1', 7);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'nif', 'NIF', 160, '1', 8);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'nis', 'NIS', 160, '0', 9);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'ai', 'Article d''imposition', 140, '0', 10);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'tva', 'Assujetti TVA', 100, '0', 11);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Suppliers', 'createdAt', 'Créé le', 140, '0', 12);

-- Product list (titles show the field name)
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Products', 'label', 'Désignation', 240, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Products', 'reference', 'Référence', 110, '1', 2);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Products', 'unit', 'Unité', 70, '1', 3);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Products', 'prix', 'Prix HT', 100, '1', 4);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Products', 'tva', 'TVA %', 60, '1', 5);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Products', 'description', 'Description', 240, '0', 6);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Products', 'notApplicableToStamp', 'Non assujetti au timbre', 150, '0', 7);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Products', 'createdAt', 'Créé le', 140, '0', 8);

-- Purchase-order list
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('orders', 'reference', 'Référence', 110, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('orders', 'nom_fournisseur', 'Fournisseur', 220, '1', 2);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('orders', 'createDate', 'Date', 140, '1', 3);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('orders', 'amountHT', 'Montant HT', 120, '1', 4);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('orders', 'etat', 'État', 90, '1', 5);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('orders', 'headerText', 'Remarque', 220, '0', 6);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('orders', 'createdAt', 'Créé le', 140, '0', 7);

-- Expense list
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'reference', 'Référence', 110, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'expenseType', 'Type', 110, '1', 2);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'nom_fournisseur', 'Fournisseur', 200, '1', 3);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'createDate', 'Date', 140, '1', 4);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'dueDate', 'Échéance', 140, '1', 5);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'amountHT', 'Montant HT', 110, '1', 6);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'total_tva', 'TVA', 100, '1', 7);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'amount', 'Montant TTC', 120, '1', 8);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'm_verse', 'Montant versé', 120, '1', 9);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'm_reste', 'Reste à payer', 120, '1', 10);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'description', 'Description', 220, '0', 11);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('expenses', 'paidAt', 'Dernier paiement', 140, '0', 12);

-- Estimate list
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'reference', 'Référence', 110, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'Client', 'Client', 200, '1', 2);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'createDate', 'Date', 140, '1', 3);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'createdAt', 'Date de validité', 140, '1', 4);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'amountHT', 'Montant HT', 120, '1', 5);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'totalTVA', 'TVA', 100, '1', 6);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'amount', 'Montant TTC', 120, '1', 7);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'etat', 'État', 90, '1', 8);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'total_p', 'Total à payer', 120, '0', 9);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'paymentMode', 'Mode de paiement', 130, '0', 10);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('estimates', 'headerText', 'Remarque', 220, '0', 11);

-- Invoice list
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'reference', 'Référence', 110, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'client', 'Client', 200, '1', 2);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'createDate', 'Date', 140, '1', 3);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'amountHT', 'Montant HT', 120, '1', 4);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'totalTVA', 'TVA', 100, '1', 5);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'amount', 'Montant TTC', 120, '1', 6);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'total_p', 'Net à payer', 120, '1', 7);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'm_verse', 'Montant versé', 120, '1', 8);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'm_reste', 'Reste à payer', 120, '1', 9);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'paymentMode', 'Mode de paiement', 130, '1', 10);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'stamp', 'Timbre', 90, '0', 11);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'dueDate', 'Échéance', 140, '0', 12);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('invoices', 'headerText', 'Remarque', 220, '0', 13);

-- Delivery-note list
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'reference', 'Référence', 110, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'Client', 'Client', 200, '1', 2);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'createDate', 'Date', 140, '1', 3);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'amountHT', 'Montant HT', 120, '1', 4);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'totalTVA', 'TVA', 100, '1', 5);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'amount', 'Montant TTC', 120, '1', 6);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'etat', 'État', 90, '1', 7);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'headerText', 'Remarque', 220, '0', 8);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('Deliveries', 'createdAt', 'Créé le', 140, '0', 9);
