-- System database (KoSystem): the login sessions of an account.
--
-- Every logged-in login object has one row here from its log-in to its
-- log-off; the tasks it registers (KoSystem..Ua_Task) carry its iSessionId.
-- A session that ended without logging off (the program crashed or was
-- killed) leaves its rows behind. They are recognised as stale, and removed
-- with their tasks, when the process named by cStation and iProcessId is no
-- longer running on that computer (a process that still runs there keeps its
-- session, however old its heartbeat), or, for a session of another
-- computer, when dHeartbeat, which a live session marks anew every minute,
-- stood still for the host's time-out while the observing client watched it
-- by its own clock.
--
-- dLogin and dHeartbeat are UTC (getutcdate()). On an embedded account that
-- is the clock of the client that wrote them, so a mark is only compared
-- with the same session's earlier mark, never with another computer's time.

create table KoSystem..Ua_LoginSession (
    iSessionId  int identity(1,1) not null,
    cSessionKey nvarchar(40) not null,
    cAcc_Id     nvarchar(3) not null,
    cUser_Id    nvarchar(20) not null,
    cStation    nvarchar(100) null,
    iProcessId  int null,
    iTerminalId int null,
    dLogin      datetime null default getutcdate(),
    dHeartbeat  datetime null default getutcdate(),
    constraint PK_Ua_LoginSession primary key (iSessionId)
);

create unique index UX_Ua_LoginSession_Key on KoSystem..Ua_LoginSession (cSessionKey);

-- The accounting periods of an account: the year an account is made for,
-- month by month.
create table KoSystem..Ua_Period (
    cAcc_Id nvarchar(3) not null,
    iYear   smallint not null,
    iId     smallint not null,
    dBegin  datetime not null,
    dEnd    datetime not null,
    constraint PK_Ua_Period primary key (cAcc_Id, iYear, iId)
);
