/* The results database: devices, objects (grain samples and temperature
   probes), results, and the program's own settings row.
   The build runs this script against a new file (korvi_makedb) to make
   QMbase.fb beside the program. Text is UTF8; lengths are in characters. */

/* ---- tables ---------------------------------------------------------- */

create table KONFIGURACJA (
  IDD           integer not null,
  AKTYWNE_TRYBY integer,
  PORT_COM      varchar(30),
  REZC          varchar(50),
  REZI1         integer,
  LANG          integer,
  REZI2         integer,
  REZI3         integer,
  REZC1         varchar(20),
  constraint PK_KONFIGURACJA primary key (IDD)
);

create table KRVDEVICES (
  IDDEV            integer not null,
  DEV_TYPE         char(3) not null,
  NUMER_SER        integer not null,
  DATA_DODANIA     timestamp,
  DATA_LASTSYNCHRO timestamp,
  REZI1            integer,
  REZI2            integer,
  REZIC            varchar(50),
  NAZWAPC          varchar(30),
  KOMENTARZ        varchar(300),
  constraint PK_KRVDEVICES primary key (IDDEV)
);

create table OBIEKTY (
  IDOB         integer not null,
  IDDEV        integer not null,
  IDO_INDEV    integer not null,
  NAZWA_DEV    varchar(20),
  NAZWA_LONG   varchar(50),
  OPIS         varchar(250),
  REZI1        integer,
  REZI2        integer default 0,
  REZC         varchar(50),
  DATA_DODANIA timestamp,
  constraint PK_OBIEKTY primary key (IDOB)
);

create table WYNIKI (
  IDWYN       integer not null,
  IDOB        integer not null,
  DATACZAS    timestamp,
  DATA_IMPORT timestamp,
  DANE1       float,
  DANE2       float,
  DANE3       integer,
  DANE4       integer,
  REZC        varchar(50),
  REZI1       integer default 0,
  constraint PK_WYNIKI primary key (IDWYN),
  /* An object's results must be deleted before the object. */
  constraint FK_WYNIKI_OBIEKTY foreign key (IDOB) references OBIEKTY (IDOB)
);

/* Finding an object of a device by its number, and a measurement again. */
create index IX_OBIEKTY_DEV on OBIEKTY (IDDEV, IDO_INDEV);
create index IX_WYNIKI_MEASUREMENT on WYNIKI (IDOB, DANE3, DATACZAS);
create index IX_WYNIKI_DATACZAS on WYNIKI (DATACZAS);

/* ---- keys and time stamps -------------------------------------------- */

create generator GEN_OBIEKTY_ID;
create generator GEN_WYNIKI_ID;

set term ^ ;

create trigger OBIEKTY_BI for OBIEKTY
active before insert position 0
as
begin
  if (new.IDOB is null) then new.IDOB = gen_id(GEN_OBIEKTY_ID, 1);
  new.DATA_DODANIA = current_timestamp;
  if (new.REZI2 is null) then new.REZI2 = 0;
end^

create trigger WYNIKI_BI for WYNIKI
active before insert position 0
as
begin
  if (new.IDWYN is null) then new.IDWYN = gen_id(GEN_WYNIKI_ID, 1);
  new.DATA_IMPORT = current_timestamp;
  if (new.REZI1 is null) then new.REZI1 = 0;
end^

create trigger KRVDEVICES_BI for KRVDEVICES
active before insert position 0
as
begin
  if (new.DATA_DODANIA is null) then new.DATA_DODANIA = current_timestamp;
end^

/* ---- procedures ------------------------------------------------------ */

/* The object of a grain sample: device 1, species code + 1 and the sample
   number identify it. A missing object is created with the names sent; an
   existing one keeps the names it has (the user may have edited them), an
   empty name being filled from the names sent. Returns its IDOB. */
create procedure P_UPDATEOBIEKT (
  IDDEV integer,
  IDO_INDEV integer,
  NAZWA_DEV varchar(20),
  NAZWA_LONG varchar(50),
  OPIS varchar(250),
  REZI1 integer)
returns (IDOBJ integer)
as
begin
  IDOBJ = null;
  select first 1 IDOB from OBIEKTY
   where IDDEV = :IDDEV and IDO_INDEV = :IDO_INDEV and REZI1 is not distinct from :REZI1
   order by IDOB
    into :IDOBJ;
  if (IDOBJ is null) then
    insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, REZI1, REZI2)
    values (:IDDEV, :IDO_INDEV, :NAZWA_DEV, :NAZWA_LONG, :OPIS, :REZI1, 0)
    returning IDOB into :IDOBJ;
  else
    update OBIEKTY set
      NAZWA_DEV = coalesce(nullif(NAZWA_DEV, ''), nullif(:NAZWA_DEV, '')),
      NAZWA_LONG = coalesce(nullif(NAZWA_LONG, ''), nullif(:NAZWA_LONG, '')),
      OPIS = coalesce(nullif(OPIS, ''), nullif(:OPIS, ''))
     where IDOB = :IDOBJ
       and ((coalesce(NAZWA_DEV, '') = '' and coalesce(:NAZWA_DEV, '') <> '')
         or (coalesce(NAZWA_LONG, '') = '' and coalesce(:NAZWA_LONG, '') <> '')
         or (coalesce(OPIS, '') = '' and coalesce(:OPIS, '') <> ''));
end^

/* The object of a temperature probe: the device type and the probe number
   identify it. A missing object is created; an existing one takes the
   probe's name from the device (NAZWA_DEV) and keeps the user's names
   (NAZWA_LONG, OPIS). Returns its IDOB. */
create procedure P_UPDATEOBIEKT_TEMP (
  IDDEV integer,
  IDO_INDEV integer,
  NAZWA_DEV varchar(20),
  NAZWA_LONG varchar(50),
  OPIS varchar(250),
  REZI1 integer)
returns (IDOBJ integer)
as
begin
  IDOBJ = null;
  select first 1 IDOB from OBIEKTY
   where IDDEV = :IDDEV and IDO_INDEV = :IDO_INDEV
   order by IDOB
    into :IDOBJ;
  if (IDOBJ is null) then
    insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, REZI1, REZI2)
    values (:IDDEV, :IDO_INDEV, :NAZWA_DEV, :NAZWA_LONG, :OPIS, :REZI1, 0)
    returning IDOB into :IDOBJ;
  else
    update OBIEKTY set NAZWA_DEV = :NAZWA_DEV
     where IDOB = :IDOBJ and coalesce(:NAZWA_DEV, '') <> ''
       and NAZWA_DEV is distinct from :NAZWA_DEV;
end^

/* Stores one result. A measurement already stored (same object, record
   number and time) is left as it is, with its mark. */
create procedure P_WYNIKI_UI (
  IDOB integer,
  DATACZAS timestamp,
  DANE1 float,
  DANE2 float,
  DANE3 integer,
  DANE4 integer,
  REZI1 integer,
  REZC varchar(50))
as
begin
  if (not exists(select 1 from WYNIKI w
                  where w.IDOB = :IDOB
                    and w.DANE3 is not distinct from :DANE3
                    and w.DATACZAS is not distinct from :DATACZAS)) then
    insert into WYNIKI (IDOB, DATACZAS, DANE1, DANE2, DANE3, DANE4, REZI1, REZC)
    values (:IDOB, :DATACZAS, :DANE1, :DANE2, :DANE3, :DANE4, coalesce(:REZI1, 0), :REZC);
end^

/* Marks (SELE 1) or clears (SELE 0) every object of device type IDDX. */
create procedure P_SELECT_OBJECTS (
  IDDX integer,
  SELE integer)
as
begin
  update OBIEKTY set REZI2 = :SELE where IDDEV = :IDDX;
end^

/* Marks (SELE 1) or clears (SELE 0) every result of object IDDX. */
create procedure P_SELECT_WYNIKI (
  IDDX integer,
  SELE integer)
as
begin
  update WYNIKI set REZI1 = :SELE where IDOB = :IDDX;
end^

/* Marks the results measured from the start of day DATA_OD up to, not
   including, the start of day DATA_DO. Other marks are left as they are. */
create procedure P_SELECTDATES (
  DATA_OD date,
  DATA_DO date)
as
begin
  update WYNIKI set REZI1 = 1
   where DATACZAS >= cast(:DATA_OD as timestamp)
     and DATACZAS < cast(:DATA_DO as timestamp);
end^

set term ; ^

/* ---- rows the program expects ---------------------------------------- */

insert into KONFIGURACJA (IDD, AKTYWNE_TRYBY, LANG) values (1, 0, 0);
insert into KRVDEVICES (IDDEV, DEV_TYPE, NUMER_SER) values (1, 'HUM', 0);
insert into KRVDEVICES (IDDEV, DEV_TYPE, NUMER_SER) values (2, 'TMP', 0);
